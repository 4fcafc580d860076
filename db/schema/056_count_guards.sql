-- Guards of a count's figures and of the header its items were taken with. The screens refuse
-- the same with their own messages first; these hold for every other writer too.
SET search_path = pg_catalog;

-- A count's items hold the stock on hand and the storage addresses of its warehouse at its
-- date, and the finish posts their differences into that warehouse at that date. While the
-- count has items or barcode readings, its warehouse and its day stay as they are (the time
-- of day is not part of a count's date).
CREATE OR REPLACE FUNCTION zelta_mat.balanco_antes_troca_almoxarifado_data()
RETURNS trigger
LANGUAGE plpgsql
SET search_path = pg_catalog, pg_temp
AS $$
BEGIN
  -- The administrator (the tables' owner) may mend a count by hand, as with the guards of 050.
  IF zelta_mat.alteracao_do_administrador() THEN
    RETURN NEW;
  END IF;
  IF EXISTS (SELECT 1 FROM zelta_mat.item_balanco i WHERE i.sequencial_balanco = OLD.sequencial_balanco)
     OR EXISTS (SELECT 1 FROM zelta_mat.balanco_contagem_material c WHERE c.id_balanco = OLD.sequencial_balanco) THEN
    PERFORM zelta.raise_application_error(20040, format(
      'O almoxarifado e a data do inventário nº %s não podem ser alterados: ele já tem itens, com o estoque '
      'e os endereços deste almoxarifado nesta data. Exclua os itens antes.',
      OLD.numero_contagem));
  END IF;
  RETURN NEW;
END
$$;

CREATE OR REPLACE TRIGGER balanco_antes_troca_almoxarifado_data
  BEFORE UPDATE OF codigo_almoxarifado, data ON zelta_mat.balanco
  FOR EACH ROW
  WHEN (OLD.codigo_almoxarifado IS DISTINCT FROM NEW.codigo_almoxarifado
        OR date_trunc('day', OLD.data) IS DISTINCT FROM date_trunc('day', NEW.data))
  EXECUTE FUNCTION zelta_mat.balanco_antes_troca_almoxarifado_data();

-- The largest quantity and money amount a count keeps, positive or negative: nine integer
-- digits with the decimals of the screens' formats (quantities 999.999.999,999, money
-- 999.999.999,999999). The module holds numbers as doubles: within these limits every figure
-- is exact, and the printout prints it whole (a grid column too narrow for it shows signs
-- "#" until it is widened). One constraint per column, so that
-- the message names the field as the screens caption it. Rows already stored are not checked
-- (NOT VALID): a database that holds larger figures keeps them, and only new or changed rows
-- must respect the limits.
DO $$
DECLARE
  c record;
BEGIN
  FOR c IN
    SELECT *
      FROM (VALUES
        ('zelta_mat.item_balanco', 'quantidade_estoque', 999999999.999),
        ('zelta_mat.item_balanco', 'quantidade_digitada', 999999999.999),
        ('zelta_mat.item_balanco', 'quantidade_digitada2', 999999999.999),
        ('zelta_mat.item_balanco', 'quantidade_digitada3', 999999999.999),
        ('zelta_mat.item_balanco', 'quantidade', 999999999.999),
        ('zelta_mat.item_balanco', 'valor_unitario', 999999999.999999),
        ('zelta_mat.item_balanco', 'valor', 999999999.999999),
        ('zelta_mat.balanco_contagem_material', 'quantidade_contagem', 999999999.999)) AS v(tabela, coluna, limite)
  LOOP
    IF NOT EXISTS (SELECT 1 FROM pg_constraint
                    WHERE conrelid = c.tabela::regclass
                      AND conname = 'ck_' || split_part(c.tabela, '.', 2) || '_limite_' || c.coluna) THEN
      -- Only finite numbers beyond the limit: NaN and the infinities are left to the check
      -- of finite numbers (050_counts.sql) and its own message.
      EXECUTE format('ALTER TABLE %s ADD CONSTRAINT %I CHECK (NOT (abs(%I) > %s AND abs(%I) < ''Infinity''::numeric)) NOT VALID',
                     c.tabela, 'ck_' || split_part(c.tabela, '.', 2) || '_limite_' || c.coluna, c.coluna, c.limite, c.coluna);
    END IF;
  END LOOP;
END
$$;

INSERT INTO zelta.mensagem_restricao AS r (nome_restricao, mensagem, mensagem_exclusao) VALUES
  ('ck_item_balanco_limite_quantidade_estoque',
   'Estoque acima do limite: o item aceita um número entre -999.999.999,999 e 999.999.999,999.', NULL),
  ('ck_item_balanco_limite_quantidade_digitada',
   'Quantidade1 acima do limite: informe um número entre -999.999.999,999 e 999.999.999,999.', NULL),
  ('ck_item_balanco_limite_quantidade_digitada2',
   'Quantidade2 acima do limite: informe um número entre -999.999.999,999 e 999.999.999,999.', NULL),
  ('ck_item_balanco_limite_quantidade_digitada3',
   'Quantidade3 acima do limite: informe um número entre -999.999.999,999 e 999.999.999,999.', NULL),
  ('ck_item_balanco_limite_quantidade',
   'Conferida acima do limite: o total do item deve ficar entre -999.999.999,999 e 999.999.999,999.', NULL),
  ('ck_item_balanco_limite_valor_unitario',
   'Valor Unitário acima do limite: informe um número entre -999.999.999,999999 e 999.999.999,999999.', NULL),
  ('ck_item_balanco_limite_valor',
   'Valor acima do limite: a quantidade conferida vezes o valor unitário deve ficar entre -999.999.999,999999 e 999.999.999,999999.', NULL),
  ('ck_balanco_contagem_material_limite_quantidade_contagem',
   'Quantidade da etiqueta acima do limite: informe um número entre -999.999.999,999 e 999.999.999,999.', NULL)
ON CONFLICT (nome_restricao) DO UPDATE
  SET mensagem = excluded.mensagem, mensagem_exclusao = excluded.mensagem_exclusao
  WHERE (r.mensagem, r.mensagem_exclusao) IS DISTINCT FROM (excluded.mensagem, excluded.mensagem_exclusao);
