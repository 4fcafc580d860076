-- The schemas of the ERP that the module works on, owned by the administrator;
-- zelta_user reaches them through the grants of 900_grants.sql.
SET search_path = pg_catalog;

CREATE SCHEMA IF NOT EXISTS zelta;      -- session, company, permissions, error messages
CREATE SCHEMA IF NOT EXISTS zelta_mat;  -- materials, warehouses, stock, counts
CREATE SCHEMA IF NOT EXISTS zelta_ven;  -- products, company parameters, collector layouts
CREATE SCHEMA IF NOT EXISTS zelta_fis;  -- companies, accounting inconsistencies
CREATE SCHEMA IF NOT EXISTS zelta_pcp;  -- counting-station parameters

-- Errors raised by our own functions: SQLSTATE class ZE and a text that starts with
-- "ZELTA-2nnnn: ", so that zelta.pkg_erro__mensagem_erro recognises them and passes the
-- readable part through (Oracle's ORA-20nnn of raise_application_error).
CREATE OR REPLACE FUNCTION zelta.raise_application_error(p_numero integer, p_mensagem text)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  RAISE EXCEPTION USING
    ERRCODE = CASE WHEN p_numero = 20900 THEN 'ZE900' ELSE 'ZE001' END,
    MESSAGE = format('ZELTA-%s: %s', p_numero, p_mensagem);
END
$$;

COMMENT ON FUNCTION zelta.raise_application_error(integer, text) IS
  'Raises an error of ours: SQLSTATE ZE001 (ZE900 for the online accounting) and the text "ZELTA-<numero>: <mensagem>".';

-- Numbers and dates that Oracle cannot hold (NaN, infinities, dates outside its years -4712
-- to 9999) would post movements that no stock query adds up right: the tables refuse them
-- with check constraints, written out in full so that checking a row calls no function.
-- NaN sorts above 'Infinity', so "< 'Infinity'" refuses it too; null passes.
CREATE OR REPLACE FUNCTION zelta.condicao_numeros_finitos(VARIADIC p_colunas text[])
RETURNS text
LANGUAGE sql
IMMUTABLE
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT string_agg(format('(%1$I > ''-Infinity''::numeric AND %1$I < ''Infinity''::numeric)', c), ' AND ')
    FROM unnest(p_colunas) AS c
$$;

CREATE OR REPLACE FUNCTION zelta.condicao_data_oracle(p_coluna text)
RETURNS text
LANGUAGE sql
IMMUTABLE
SET search_path = pg_catalog, pg_temp
AS $$
  SELECT format('(%1$I >= ''4712-01-01 00:00:00 BC''::timestamp AND %1$I < ''10000-01-01''::timestamp)', p_coluna)
$$;

-- Adds a check constraint unless the table has one of that name.
CREATE OR REPLACE FUNCTION zelta.adiciona_restricao(p_tabela regclass, p_nome text, p_condicao text)
RETURNS void
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_constraint c WHERE c.conrelid = p_tabela AND c.conname = p_nome) THEN
    EXECUTE format('ALTER TABLE %s ADD CONSTRAINT %I CHECK (%s)', p_tabela, p_nome, p_condicao);
  END IF;
END
$$;
