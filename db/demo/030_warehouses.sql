-- Demo warehouses, their storage addresses and the materials kept in each.
-- Warehouse 3 has no ledger account (the online accounting refuses its counts);
-- warehouse 4 is inactive.
SET search_path = pg_catalog;

INSERT INTO zelta_mat.almoxarifado (codigo_almoxarifado, nome, codigo_empresa, ativo, conta_contabil) VALUES
  ( 1, 'ALMOXARIFADO CENTRAL', 1, 1, '1.1.4.01.001'),
  ( 2, 'ALMOXARIFADO DE MANUTENÇÃO', 1, 1, '1.1.4.01.002'),
  ( 3, 'DEPÓSITO DE OBRAS', 1, 1, NULL),
  ( 4, 'ALMOXARIFADO FILIAL CONTAGEM (DESATIVADO)', 1, 0, '1.1.4.01.004'),
  (10, 'ALMOXARIFADO GERAL UBERLÂNDIA', 2, 1, '1.1.4.02.001'),
  (11, 'DEPÓSITO DE EMBALAGENS', 2, 1, '1.1.4.02.002')
ON CONFLICT (codigo_almoxarifado) DO NOTHING;

-- Addresses: street, shelf and level; key = warehouse * 100 + number.
INSERT INTO zelta_mat.endereco_almoxarifado (id_endereco_almoxarifado, codigo_almoxarifado, descricao)
SELECT a.codigo_almoxarifado * 100 + e.numero,
       a.codigo_almoxarifado,
       format('RUA %s - ESTANTE %s - NÍVEL %s',
              chr(ascii('A') + (e.numero - 1) / 6), lpad((((e.numero - 1) % 6) / 2 + 1)::text, 2, '0'),
              (e.numero - 1) % 2 + 1)
  FROM zelta_mat.almoxarifado a
 CROSS JOIN generate_series(1, 18) AS e (numero)
 WHERE a.codigo_almoxarifado IN (1, 2, 10)
ON CONFLICT (id_endereco_almoxarifado) DO NOTHING;

-- Materials kept in each warehouse: the central one keeps every material; the others a
-- part of them. Materials without an address there have none on purpose.
INSERT INTO zelta_mat.estoque (codigo_material, codigo_almoxarifado, id_endereco_almoxarifado, estoque_minimo)
SELECT m.codigo_material,
       a.codigo_almoxarifado,
       CASE WHEN a.codigo_almoxarifado IN (1, 2, 10) AND m.codigo_material % 7 <> 0
            THEN a.codigo_almoxarifado * 100 + (m.codigo_material - 1) % 18 + 1 END,
       (m.codigo_material % 4) * 5
  FROM zelta_mat.material m
 CROSS JOIN zelta_mat.almoxarifado a
 WHERE m.tipo_material = 'M'
   AND (a.codigo_almoxarifado = 1
        OR (a.codigo_almoxarifado = 2 AND (m.codigo_material % 2 = 0 OR m.codigo_material >= 24))
        OR (a.codigo_almoxarifado = 3 AND (m.codigo_material <= 16 OR m.codigo_material BETWEEN 27 AND 29))
        OR (a.codigo_almoxarifado = 10 AND m.codigo_material % 3 <> 0)
        OR (a.codigo_almoxarifado = 11 AND m.codigo_material IN (18, 19, 22, 23, 30)))
ON CONFLICT (codigo_material, codigo_almoxarifado) DO NOTHING;
